#!/usr/bin/env bash
# liborvex exports its C API and nothing else: every exported function or
# object is declared in a header of include/orvex/, the only C++ names are
# the ShmFuncLib function pointers, and no internal function, test hook or
# board simulator part is visible to other processes.
#   tests/shell/exports.sh LIBRARY
set -uo pipefail
lib=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
pass=0 fail=0
check() { # NAME CONDITION...
  local name=$1; shift
  if "$@"; then pass=$((pass + 1)); echo "ok   $name"; else fail=$((fail + 1)); echo "FAIL $name"; fi
}

syms=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort -u)
check "the library exports symbols at all" test -n "$syms"

cxx=$(grep '^_Z' <<<"$syms" | c++filt | grep -v '^ShmFuncLib::ShmFunc_' || true)
check "no C++ name but the ShmFuncLib pointers" test -z "$cxx"
[ -n "$cxx" ] && head -20 <<<"$cxx"

headers=$(cat "$repo"/include/orvex/*.h)
undeclared=""
for s in $(grep -v '^_Z' <<<"$syms"); do
  # ImageTuningIF_* are declared through a slot list macro: ImageTuningIF_##slot.
  grep -qw -- "$s" <<<"$headers" || grep -qw -- "${s#ImageTuningIF_}" <<<"$headers" || undeclared+="$s "
done
check "every exported C name is declared in include/orvex" test -z "$undeclared"
[ -n "$undeclared" ] && echo "undeclared: $undeclared"

for hidden in UsePartitions AdoptSegments ResetGpio simhw MemBroker_ MsgBroker_ LogWrite; do
  check "$hidden is not exported" bash -c "! grep -q -- '$hidden' <<<\"\$1\"" _ "$(c++filt <<<"$syms")"
done

# Among them what the tools (tools/) need, since they link this library alone.
for api in ShmFunc_getConfigValue ResourceManagerLib_Create BootEnv_Save SysLogLib_SendLog argv_tokenize \
           OrvexLoader_Main default_environment ShmFuncLib_Open \
           BootEnv_LoadReadOnly SysLogLib_FormatTime NewFile_Write ShmFunc_forEachSection ShmFunc_abandonHeldLocks \
           ShmFunc_saveConfigFileEx ShmFunc_buildConfigText StoredConfig_Read StoredConfig_ReadText \
           StoredConfig_Judge StoredConfig_BackupFirst inilib_parseFileText MediaModules_Count MediaModules_Name \
           MediaModules_Find MediaModules_RecordSize MediaModules_SuccessCode MediaModules_CheckId \
           MediaModules_GetConfig MediaModules_SetField MediaModules_SetConfig MediaModules_Print; do
  check "$api is exported" grep -qx -- "$api" <<<"$syms"
done

echo "exports: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
