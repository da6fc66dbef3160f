// Import of the stored configuration file at boot: the values of the main or
// backup file (whichever is tried first and passes validation as a whole)
// become the current values of SHM_SYSTEM_CONFIG. A copy that is missing, no
// regular file or plainly damaged is not used (see ConfigFileCheck.h). When no
// copy passes whole, the one with the fewest refused items is imported item
// by item, each refused item keeping its default.
#pragma once

#define CONFIG_MAIN_FILE "/mnt/orvex_config/sys_configv2.ini"
#define CONFIG_BACKUP_FILE "/mnt/orvex_config_bk/sys_configv2.ini"
#define CONFIG_BACKUP_MARKER "/mnt/orvex_config_bk/config_backup_ok"

// Runs the import on the segments the builder has just filled. Returns 0
// whether or not a file was accepted (the outcome is in the log lines and the
// segment), and -1 when the segments cannot be attached at all.
int ExportSystemConfigFile();

namespace orvex::config {
struct AttachedSegments;
}
// The same import, working on the two segments through `view`, a mapping of
// them this process already has (the builder's own) rather than through the
// second mapping the access interface attaches: every page of a new mapping
// costs a page fault on its first touch, and the import touches them all.
// The interface's own mapping is in use again when it returns.
int ExportSystemConfigFile(const orvex::config::AttachedSegments& view);

// True when the marker names another file than the main one, so the backup
// is tried first.
bool CheckBackupFirst();
