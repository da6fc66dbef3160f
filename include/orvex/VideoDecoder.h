/* Register interface of the four-channel analog video decoder at I2C address
 * 0x28 on adapter 3. Channels 0..3; 0 or -1. */
#ifndef ORVEX_VIDEODECODER_H
#define ORVEX_VIDEODECODER_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define VIDEODECODER_I2C_BUS 3
#define VIDEODECODER_I2C_ADDRESS 0x28

extern const uint8_t g_brightnessAddr[4];
extern const uint8_t g_contrastAddr[4];
extern const uint8_t g_sharpnessAddr[4];
extern const uint8_t g_saturationUAddr[4];
extern const uint8_t g_saturationVAddr[4];
extern const uint8_t g_hueAddr[4];
extern const uint8_t g_hDelayLowAddr[4];
extern const uint8_t g_vDelayLowAddr[4];

int VideoDecoder_Comp_SetBrightness(int channel, int value);
int VideoDecoder_Comp_SetContrast(int channel, int value);
int VideoDecoder_Comp_SetSharpness(int channel, int value);
int VideoDecoder_Comp_SetSaturation_U(int channel, int value);
int VideoDecoder_Comp_SetSaturation_V(int channel, int value);
int VideoDecoder_Comp_SetSaturation(int channel, int value); /* U then V */
int VideoDecoder_Comp_SetHue(int channel, int value);
int VideoDecoder_Comp_SetHDelay(int channel, int value);
int VideoDecoder_Comp_SetVDelay(int channel, int value);
/* One register read: 0 with the byte in *value, or -1. */
int VideoDecoder_Comp_ReadRegister(uint8_t reg, uint8_t* value);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
