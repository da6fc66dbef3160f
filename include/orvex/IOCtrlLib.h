/* The board's discrete signals behind one numbered item interface. */
#ifndef ORVEX_IOCTRLLIB_H
#define ORVEX_IOCTRLLIB_H
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Item numbers. */
#define IOCTRL_ITEM_DO 4              /* set: GPIO 1/6 */
#define IOCTRL_ITEM_INPUT 3           /* get: GPIO 1/7 */
#define IOCTRL_ITEM_BUTTON 6          /* get: GPIO 0/29, inverted */
#define IOCTRL_ITEM_DI 8              /* get: GPIO 1/8, inverted */
#define IOCTRL_ITEM_PHY_LINK_LED 12   /* set */
#define IOCTRL_ITEM_PHY_ACTIVE_LED 13 /* set */
#define IOCTRL_ITEM_SYSLED 23         /* get and set */
#define IOCTRL_ITEM_MODEL_SELECT 31   /* get: GPIO 1/5 as read */
#define IOCTRL_ITEM_DEFAULT_STATUS 32 /* get */
#define IOCTRL_ITEM_AUDIO_VOLUME 38   /* set: 0 (mute level) .. 11 */
#define IOCTRL_ITEM_BOOT_MODE 42      /* get */

/* Model-select strap values. */
#define ORVEX_GPIO_MODELSELECT_LINEIN 0 /* zero: line-in model */
#define ORVEX_GPIO_MODELSELECT_MIC 1    /* non-zero: microphone model */

/* The handler's result, or -1 (not initialised, unknown item, unsupported
 * operation). */
int IOCtrlLib_GetValue(int item, int argument, int* value);
int IOCtrlLib_SetValue(int item, int argument, int* value);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
