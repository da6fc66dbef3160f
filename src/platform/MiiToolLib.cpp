// Reads and writes one PHY register on the interface MIITOOL_INTERFACE for C callers: each call
// opens its own socket, fills an ifreq with the PHY address, register and input value, issues the
// MII ioctl and closes the socket. Both return 0 on success or -1, logged under the caller's name.
#define ORVEX_MODULE "MiiToolLib"
#include "orvex/MiiToolLib.h"

#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>

#include <cstring>

#include "common/Log.h"
#include "port/Mii.h"

namespace {

// One MII request on a socket opened for it; -1 when the socket cannot be
// opened or the request fails.
int MiiRequest(unsigned long request, int phy, int reg, uint16_t in, uint16_t* out, const char* func) {
  const int fd = orvex::port::MiiOpen();
  if (fd < 0) {
    ORVEX_LOG_ERR_AT(func, "Couldn't open socket\n");
    return -1;
  }
  ifreq ifr{};
  strncpy(ifr.ifr_name, MIITOOL_INTERFACE, IFNAMSIZ - 1);
  // The MII fields overlay the ifreq's data member rather than a separate buffer, which is where
  // the MII ioctls read them.
  auto* mii = reinterpret_cast<mii_ioctl_data*>(&ifr.ifr_data);
  mii->phy_id = static_cast<uint16_t>(phy);
  mii->reg_num = static_cast<uint16_t>(reg);
  mii->val_in = in;
  const int rc = orvex::port::MiiIoctl(fd, request, &ifr);
  orvex::port::MiiClose(fd);
  if (rc < 0) {
    if (request == SIOCSMIIREG) {
      ORVEX_LOG_ERR_AT(func, "Couldn't set MII registers\n");
    } else {
      ORVEX_LOG_ERR_AT(func, "Couldn't get MII registers\n");
    }
    return -1;
  }
  if (out) *out = mii->val_out;
  return 0;
}

}  // namespace

extern "C" {

int MiiToolLib_ReadReg(int phyAddr, int reg, uint16_t* value) {
  return MiiRequest(SIOCGMIIREG, phyAddr, reg, 0, value, __func__);
}

int MiiToolLib_WriteReg(int phyAddr, int reg, uint16_t value) {
  return MiiRequest(SIOCSMIIREG, phyAddr, reg, value, nullptr, __func__);
}

}  // extern "C"
