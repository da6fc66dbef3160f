/*
 * Simulates MII register access to the PHY behind "eth0". The descriptor is only a /dev/null
 * handle; reads and writes go to the simhw board state, and every write is logged.
 */
#include "port/Mii.h"

#include <fcntl.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "port/host/SimHw.h"

namespace orvex::port {

namespace {
constexpr int kBoardPhy = 1;  // the address the board's PHY answers at
}

int MiiOpen() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

int MiiIoctl(int fd, unsigned long request, ifreq* ifr) {
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  // Only "eth0" is served; any other name, a null request, or a board marked without a PHY gives
  // ENODEV.
  if (ifr == nullptr || strncmp(ifr->ifr_name, "eth0", IFNAMSIZ) != 0 || simhw::PhyAbsent()) {
    errno = ENODEV;
    return -1;
  }
  auto* mii = reinterpret_cast<mii_ioctl_data*>(&ifr->ifr_data);
  switch (request) {
    // As on the kernel, SIOCGMIIPHY reports the PHY address and also reads the requested register
    // from that PHY.
    case SIOCGMIIPHY:
      mii->phy_id = kBoardPhy;
      [[fallthrough]];
    case SIOCGMIIREG:
      // Register numbers keep five bits, so reg 33 reads register 1.
      mii->val_out = simhw::PhyGet(mii->phy_id, mii->reg_num & 0x1F);
      return 0;
    case SIOCSMIIREG: {
      simhw::PhySet(mii->phy_id, mii->reg_num & 0x1F, mii->val_in);
      char line[64];
      snprintf(line, sizeof line, "phy write %u %u 0x%04X", mii->phy_id, mii->reg_num & 0x1F, mii->val_in);
      simhw::Log(line);
      return 0;
    }
    default:
      errno = EOPNOTSUPP;
      return -1;
  }
}

void MiiClose(int fd) { ::close(fd); }

}  // namespace orvex::port
