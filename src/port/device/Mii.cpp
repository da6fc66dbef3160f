/*
 * Reaches the PHY through interface ioctls on an IPv4 datagram socket, which serves only as a
 * handle.
 */
#include "port/Mii.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvex::port {

int MiiOpen() { return ::socket(AF_INET, SOCK_DGRAM, 0); }

int MiiIoctl(int fd, unsigned long request, ifreq* ifr) { return ::ioctl(fd, request, ifr); }

void MiiClose(int fd) { ::close(fd); }

}  // namespace orvex::port
