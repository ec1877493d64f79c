#pragma once

#include "env_folder_sandbox.h"

// The data folder (and anything written there) is the test's own.
class DataHomeSandbox : public EnvFolderSandbox
{
public:
  DataHomeSandbox() : EnvFolderSandbox("XDG_DATA_HOME") {}
};
