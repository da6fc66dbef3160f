/* MII registers of the Ethernet PHY on "eth0" (16-bit values). */
#ifndef ORVEX_MIITOOLLIB_H
#define ORVEX_MIITOOLLIB_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define MIITOOL_INTERFACE "eth0"

int MiiToolLib_ReadReg(int phyAddr, int reg, uint16_t* value);
int MiiToolLib_WriteReg(int phyAddr, int reg, uint16_t value);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
