#pragma once

// UniqueFd lives in support/, where the stored-file writer needs it too; this name stays for the readers that
// include it from here.
#include "support/UniqueFd.h"
