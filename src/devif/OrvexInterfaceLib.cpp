// The command interface's table and its public entry points, one per slot.
#define ORVEX_MODULE "OrvexInterfaceLib"
#include <cstring>

#include "common/Log.h"
#include "orvex/OrvexInterfaceLib.h"

namespace {
// The function table that OrvexIF_Comp_Initial fills and every OrvexIF_ wrapper below dispatches
// through.
OrvexInterface g_interface{};
// Set only after a fill succeeds, so a failed OrvexIF_Comp_Initial is tried again on the next
// call.
bool g_registered = false;
}  // namespace

extern "C" {

int OrvexInterface_Initial(void) {
  if (g_registered) return 0;
  // Zeroing first means any slot the component leaves unset stays null, and its wrapper then
  // returns 0 without calling anything.
  memset(&g_interface, 0, sizeof g_interface);
  const int ret = OrvexIF_Comp_Initial(&g_interface);
  if (ret != 0) {
    ORVEX_LOG_ERR("Initial Fail\n");
    return ret;
  }
  g_registered = true;
  return 0;
}

// Each wrapper registers on first use and ignores the result of that attempt. After a failed fill,
// the table is used as the failed call left it, and a null slot still yields 0.
int OrvexIF_Initial(void* argument) {
  OrvexInterface_Initial();
  return g_interface.Initial ? g_interface.Initial(argument) : 0;
}
int OrvexIF_CheckInitial(void) {
  OrvexInterface_Initial();
  return g_interface.CheckInitial ? g_interface.CheckInitial() : 0;
}
int OrvexIF_SetVMDGeneral(OrvexIF_VMDGeneral* param) {
  OrvexInterface_Initial();
  return g_interface.SetVMDGeneral ? g_interface.SetVMDGeneral(param) : 0;
}
int OrvexIF_SetVMDWindow(OrvexIF_VMDWindow* param) {
  OrvexInterface_Initial();
  return g_interface.SetVMDWindow ? g_interface.SetVMDWindow(param) : 0;
}
int OrvexIF_Reserved4(int a, int b, int* out) {
  OrvexInterface_Initial();
  return g_interface.Reserved4 ? g_interface.Reserved4(a, b, out) : 0;
}
int OrvexIF_Reserved5(void* argument) {
  OrvexInterface_Initial();
  return g_interface.Reserved5 ? g_interface.Reserved5(argument) : 0;
}
int OrvexIF_Reserved6(void) {
  OrvexInterface_Initial();
  return g_interface.Reserved6 ? g_interface.Reserved6() : 0;
}
int OrvexIF_Reserved7(void) {
  OrvexInterface_Initial();
  return g_interface.Reserved7 ? g_interface.Reserved7() : 0;
}

}  // extern "C"
