// Holds or checks a local port, for tests of what the simulated camera's
// network shows its processes.
//   portprobe listen tcp|udp PORT   bind (and listen), print "ready", wait to be killed
//   portprobe check tcp|udp PORT    run the local-port value check on PORT;
//                                   exit 0 when it accepts, 1 when it refuses
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/ValueCheck.h"
#include "support/FakeVariables.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: portprobe listen|check tcp|udp PORT\n");
    return 2;
  }
  const bool tcp = strcmp(argv[2], "tcp") == 0;
  if (strcmp(argv[1], "listen") == 0) {
    const int fd = socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(atoi(argv[3])));
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (tcp && listen(fd, 1) != 0)) {
      perror("portprobe: bind");
      return 1;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;) pause();
  }
  ConfigItemDef def{};
  def.flags = CONFIG_FLAG_ITEM;
  def.valueType = tcp ? VT_LOCAL_TCP_PORT : VT_LOCAL_UDP_PORT;
  def.params[0] = 1;
  def.params[1] = 65535;
  const orvex::testing::FakeVariables none;
  const int rc = orvex::config::CheckValue(def, argv[3], nullptr, none);
  printf("%d\n", rc);
  return rc == 0 ? 0 : 1;
}
