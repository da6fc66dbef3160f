// OrvexLoader: runs once at boot. Registers its task, creates the ready
// semaphore that ControlCenter waits on, builds the configuration database,
// imports the stored configuration, and exits with status 1. The database
// stays in shared memory for the rest of the camera's life.
#define ORVEX_MODULE "OrvexLoader_Main"
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "catalogue/Catalogue.h"
#include "common/Log.h"
#include "config/ConfigImport.h"
#include "config/SystemConfig.h"
#include "loader/Loader.h"
#include "orvex/OrvexLoader.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/SystemConfigLib.h"
#include "runtime/LockFile.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr const char* kReadySemName = "ControlCenterReadySem";

// Leaves the new ready semaphore taken: ControlCenter's owner releases it.
int ReadySemCallback(ResourceRecord* resource, void*) {
  if (strcmp(resource->name, kReadySemName) == 0) {
    const int id = static_cast<int>(resource->identifier);
    SetSemVal(id, 0, 1);
    P_Sem(id, 0);
  }
  return 0;
}

// Builds the configuration database from `catalogue`, or from the camera's
// own when it is null. Its outcome does not change the loader's exit status.
void BuildConfiguration(const orvex::loader::Catalogue* catalogue) {
  auto* config = new (std::nothrow) SystemConfig();
  if (config == nullptr) return;
  if (catalogue != nullptr)
    config->SetCatalogue(catalogue->registrations, catalogue->areas);
  else
    config->SetCatalogue(orvex::catalogue::VariableRegistrations(), orvex::catalogue::AreaSteps());
  if (config->Initial() < 0) {
    printf("SystemConfig Initial Fail...");
    fflush(stdout);
    // Released all the same: nothing of it is used any more, and the
    // destructor only undoes what Initial managed to do.
    delete config;
    return;
  }
  // The import works through the builder's mapping, whose pages this
  // process has already touched.
  ExportSystemConfigFile(config->LaidOut());
  delete config;
}

}  // namespace

namespace orvex::loader {

int Run(const Catalogue* catalogue) {
  // The root-only folder of the camera's lock files, made before any other
  // user's process can plant something at its name.
  if (orvex::PrepareLockFolder() != 0)
    ORVEX_LOG_ERR("[OrvexLoader] lock folder %s not usable: %s\n", orvex::LockFolder(), strerror(errno));

  TaskRecord task = orvex::MakeTaskRecord("OrvexLoader", "V1.0", "[OrvexLoder] is a Loader.");

  int ret = ResourceManagerLib_RegisterTask(&task);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[OrvexLoader] Register Fail....\n\n");
    return -1;
  }

  ResourceRecord ready = orvex::MakeResourceRecord(RESOURCE_SEM, kReadySemName, 1);
  ret = ResourceManagerLib_Create(&task, &ready, ReadySemCallback, nullptr);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[OrvexLoader] Create Resource [%s] Fail (%d)\n\n", ready.name, ret);
    return -1;
  }

  BuildConfiguration(catalogue);

  SystemConfigLib_Initial(&task);
  SystemConfigLib_Detach();

  if (ResourceManagerLib_UnRegisterTask(&task) < 0) {
    printf("[OrvexLoader] UnRegister Fail....");
    fflush(stdout);
    return -1;
  }
  return 1;
}

}  // namespace orvex::loader

extern "C" int OrvexLoader_Main(void) { return orvex::loader::Run(nullptr); }

extern "C" int OrvexLoader_CameraBooted(void) {
  ResourceRecord current = orvex::MakeResourceRecord(RESOURCE_SHM, "SHM_SYSTEM_CONFIG");
  const int ret = orvex::RegistryLookUpQuietly(&current);
  if (ret < 0 && ret != -1) return 0;  // not built in this boot
  if (ret != 0) return -1;
  shmid_ds ds{};
  if (shmctl(static_cast<int>(current.identifier), IPC_STAT, &ds) != 0) return 0;  // gone meanwhile
  return static_cast<int>(ds.shm_nattch);
}
