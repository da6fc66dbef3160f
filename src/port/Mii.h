// Board port: MII registers of the Ethernet PHY. The device backend uses a
// datagram socket and the SIOCGMIIPHY / SIOCGMIIREG / SIOCSMIIREG requests on
// the interface named in the request; the host backend serves simulated PHY
// registers of "eth0" from the simulated board state (port/host/SimHw.h).
#pragma once
#include <net/if.h>

namespace orvex::port {

// A socket for MII requests, or -1 (errno set).
int MiiOpen();
// One MII request; the ioctl's result (0, or -1 with errno).
int MiiIoctl(int fd, unsigned long request, ifreq* ifr);
void MiiClose(int fd);

}  // namespace orvex::port
