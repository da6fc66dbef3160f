/* Audio source and audio encoder device interfaces. */
#ifndef ORVEX_AUDIOIF_H
#define ORVEX_AUDIOIF_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Codes for the InputType fields of both parameter structures. */
#define AUDIOIF_INPUT_LINE_IN 1
#define AUDIOIF_INPUT_MICROPHONE 2

/* Its layout is fixed by the static_asserts below: 24 bytes, with InputType at offset 12 after the
   three reserved words. */
typedef struct AudioSourceIF_Param {
  int32_t reserved[3];
  int32_t InputType; /* 1 line in, 2 microphone */
  int32_t Volume;    /* 0-based */
  int32_t Mute;
} AudioSourceIF_Param;

/* Seven int32 fields, 28 bytes in all; SampleRate sits at offset 12 and AudioEncFmt at offset 24. */
typedef struct AudioEncoderIF_Param {
  int32_t Enable;
  int32_t Interface;
  int32_t Reserved; /* default 10, used by no command */
  int32_t SampleRate; /* kHz */
  int32_t Bitrate;    /* kbit/s */
  int32_t InputType;  /* 1 line in, 2 microphone */
  int32_t AudioEncFmt; /* 0 G.711, 1 AAC */
} AudioEncoderIF_Param;

/* A name buffer plus a function pointer; the encoder table adds a second pointer, for SetEnable. */
typedef struct AudioSourceIF {
  char name[128];
  int (*SetParam)(AudioSourceIF_Param* param);
} AudioSourceIF;

typedef struct AudioEncoderIF {
  char name[128];
  int (*SetParam)(AudioEncoderIF_Param* param);
  int (*SetEnable)(AudioEncoderIF_Param* param);
} AudioEncoderIF;

int AudioSourceIF_Comp_Initial(AudioSourceIF* table);
int AudioSourceIF_Initial(void);
int AudioSourceIF_SetParam(AudioSourceIF_Param* param);
int AudioSourceIF_VadadoVa_SetParam(AudioSourceIF_Param* param);

int AudioEncoderIF_Comp_Initial(AudioEncoderIF* table);
int AudioEncoderIF_Initial(void);
int AudioEncoderIF_SetParam(AudioEncoderIF_Param* param);
int AudioEncoderIF_SetEnable(AudioEncoderIF_Param* param);
int AudioEncoderIF_VadadoVa_SetParam(AudioEncoderIF_Param* param);
int AudioEncoderIF_VadadoVa_SetEnable(AudioEncoderIF_Param* param);

#ifdef __cplusplus
}
/* Checked only when compiled as C++, so reordering or resizing a field breaks C++ builds while C
   builds still compile. */
static_assert(sizeof(AudioSourceIF_Param) == 24);
static_assert(__builtin_offsetof(AudioSourceIF_Param, InputType) == 12);
static_assert(sizeof(AudioEncoderIF_Param) == 28);
static_assert(__builtin_offsetof(AudioEncoderIF_Param, SampleRate) == 12);
static_assert(__builtin_offsetof(AudioEncoderIF_Param, AudioEncFmt) == 24);
#endif
ORVEX_API_END
#endif
