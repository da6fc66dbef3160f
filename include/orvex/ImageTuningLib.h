/* ImageTuningLib: the image tuning sections of a channel: section type 0 "scenewand",
 * type 1 "imagetuning".
 * Ids are 1-based. */
#ifndef ORVEX_IMAGETUNINGLIB_H
#define ORVEX_IMAGETUNINGLIB_H

#include <stdint.h>

#include "orvex/ConfigTypes.h"
#include "orvex/ImageTuningIF.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define IMAGETUNINGLIB_SUCCESS 0
#define IMAGETUNINGLIB_INVALID 1 /* invalid channel or parameter */
#define IMAGETUNINGLIB_NULL_POINTER 2

#define IMAGETUNINGLIB_SECTION_TYPE_ERROR 4
#define IMAGETUNINGLIB_SET_FAILED 4 /* a write or the commit failed; null preview */

#define IMAGETUNINGLIB_ITEM_COUNT 24

/* The image tuning configuration of channel 1: the scene selection ("mode" of
 * "scenewand") and the record of scene 0 (section "imagetuning", the 24 items
 * "saturation" .. "ldcfocallevel" in the order of ImageTuningIF_Param). */
typedef struct ImageTuningLib_Config {
  char sectionName[32]; /* "scenewand" */
  int32_t channel;      /* 1 */
  int32_t SceneWandMode;
  ImageTuningIF_Param scene;
} ImageTuningLib_Config;

/* The shared-memory records behind a channel's configuration (null where the
 * database has no such section or item). */
typedef struct ImageTuningLib_ConfigPtr {
  ConfigRecord* sceneWandSection;
  ConfigRecord* mode;
  ConfigRecord* sceneSection;
  ConfigRecord* items[IMAGETUNINGLIB_ITEM_COUNT];
} ImageTuningLib_ConfigPtr;

/* Builds the per-process state (element table, default configuration) once:
 * 0, or IMAGETUNINGLIB_INVALID when the configuration interface is not bound
 * (ShmFuncLib_Open) or its segments are not attached. Every operation below
 * calls it first. */
int ImageTuningLib_Initial(void);
/* The element table of the channel: 0, 1 (bad channel), 2 (null out or no
 * state). */
int ImageTuningLib_GetConfigPtr(int channel, ImageTuningLib_ConfigPtr** out);
/* The element tables of all channels (one), or null without state. */
ImageTuningLib_ConfigPtr* ImageTuningLib_GetConfigPtrAll(void);
/* Refreshes the current configuration from the database and copies it. */
int ImageTuningLib_GetConfig(int channel, ImageTuningLib_Config* out);
/* Copies the default configuration (the items' default values). */
int ImageTuningLib_GetDefaultConfigAll(int channel, ImageTuningLib_Config* out);
/* Writes "mode" and the 24 scene items (stopping at the first failed write;
 * itemName, when given, holds the item being written, at least 32 bytes).
 * With lockAndCommit the configuration lock is taken (3000 ms) and the batch
 * committed; otherwise the caller holds the lock and commits. 0, 4 (a write
 * or the commit failed), -1 (lock not obtained), 1 (bad channel or null
 * configuration). */
int ImageTuningLib_SetConfig(int channel, const ImageTuningLib_Config* config, char* itemName, int lockAndCommit);
int ImageTuningLib_SetConfigToDefault(int channel, char* itemName, int lockAndCommit);
/* Hands the configuration's scene record to ImageTuningIF_SetParam without
 * storing anything: 0, 1 (bad channel), 4 (null configuration). Only scene 0
 * has a record: every SceneWandMode applies it. */
int ImageTuningLib_Preview(int channel, const ImageTuningLib_Config* config);
/* Refreshes the stored configuration and hands its scene record to
 * ImageTuningIF_SetParam: 0, 1 (bad channel or no state). */
int ImageTuningLib_ApplyVideoSetting(int channel);

/* Section name of a section type (0 scenewand, 1 imagetuning) of channel 1.
 * IMAGETUNINGLIB_SUCCESS; IMAGETUNINGLIB_INVALID for a bad channel, a null
 * buffer or size 0; IMAGETUNINGLIB_SECTION_TYPE_ERROR for another type. */
int ImageTuningLib_GetDefaultSectionNameById(int channel, int sectionType, char* buffer, int size);

#ifdef __cplusplus
}
static_assert(sizeof(ImageTuningLib_Config) == 40 + sizeof(ImageTuningIF_Param));
static_assert(__builtin_offsetof(ImageTuningLib_Config, scene) == 40);
#endif
ORVEX_API_END
#endif
