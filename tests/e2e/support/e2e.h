// Everything an end-to-end test needs: the headless desktop, the program
// under test, X queries, input and waits.
#pragma once

#include "app.h"
#include "desktop.h"
#include "input.h"
#include "process.h"
#include "types.h"
#include "xconnection.h"
