/* A small client of the installed Orvex library, built the way the camera's
 * processes build: reads one configuration value and changes another through
 * ControlCenter.
 *   orvex_client [SECTION ITEM [SECTION ITEM VALUE]]
 * (default: reads http.httpport, sets system.contact to "orvex-client") */
#include <stdio.h>
#include <string.h>

#include <orvex/ShmFunc.h>

int main(int argc, char** argv) {
  const char* readSection = argc > 2 ? argv[1] : "http";
  const char* readItem = argc > 2 ? argv[2] : "httpport";
  const char* setSection = argc > 5 ? argv[3] : "system";
  const char* setItem = argc > 5 ? argv[4] : "contact";
  const char* setValue = argc > 5 ? argv[5] : "orvex-client";

  if (ShmFunc_initConfigShareMemory(NULL) != 0) {
    fprintf(stderr, "orvex_client: the configuration database is not available\n");
    ShmFunc_endConfigShareMemory();
    return 1;
  }
  int status = 0;
  if (ShmFunc_getConfigValueExist(readSection, readItem) == NULL) {
    fprintf(stderr, "orvex_client: %s.%s: no such item\n", readSection, readItem);
    status = 1;
  } else {
    printf("%s.%s=%s\n", readSection, readItem, ShmFunc_getConfigValue(readSection, readItem, 0, ""));
  }

  if (ShmFunc_lockConfigSettingEx(3000) < 0) {
    fprintf(stderr, "orvex_client: the configuration is locked\n");
    ShmFunc_endConfigShareMemory();
    return 1;
  }
  const int set = ShmFunc_setConfigValue(setSection, setItem, setValue, 0);
  const int commit = ShmFunc_startProcess(); /* also releases the lock */
  if (set < 0 || commit < 0) {
    fprintf(stderr, "orvex_client: %s.%s: %s\n", setSection, setItem,
            ShmFunc_getErrorString(set < 0 ? set : commit));
    status = 1;
  } else {
    printf("%s.%s=%s\n", setSection, setItem, ShmFunc_getConfigValue(setSection, setItem, 0, ""));
  }
  ShmFunc_endConfigShareMemory();
  return status;
}
