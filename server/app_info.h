#pragma once

// AppInfo is part of the protocol's "init" document; this name stays for the
// code that still includes it from here.
#include "protocol/app_info.h"
