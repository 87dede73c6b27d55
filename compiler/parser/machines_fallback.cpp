// machines_fallback.cpp - stand-ins for the TYPE and ENTITY machines while
// their own files are not yet in the library: each hands control straight
// back to the top-level machine. The build leaves out a stand-in once its
// machine's file exists (QUARROW_HAS_*_MACHINE); delete this file when both do.
#include "compiler/parser/machines.h"
#include "compiler/parser/parse_state.h"

#ifndef QUARROW_HAS_TYPE_MACHINE
__attribute__((weak)) void typeMachine() {
  g_topState = kTopBetweenDeclarations;
  g_declState = 0;
}
#endif

#ifndef QUARROW_HAS_ENTITY_MACHINE
__attribute__((weak)) void entityMachine() {
  g_topState = kTopBetweenDeclarations;
  g_declState = 0;
}
#endif
