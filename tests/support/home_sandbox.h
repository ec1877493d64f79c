#pragma once

#include "env_folder_sandbox.h"

// The home folder is the test's own, so the folders the program finds under
// it (pictures, ...) are the test's to make or leave out.
class HomeSandbox : public EnvFolderSandbox
{
public:
  HomeSandbox() : EnvFolderSandbox("HOME") {}
};
