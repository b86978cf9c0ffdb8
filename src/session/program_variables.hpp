#pragma once

#include <string>

namespace zl {

// The program's six variables: global for the whole run, set to their
// initial values once, at program start. The numbers are single precision
// and are only ever stored through StoreSingle.
struct ProgramVariables {
  std::string UserName;
  std::string Reply;
  float Pick = 0;
  float PickB = 0;
  float SlipTarget = 0;
  float PauseNumber = 0;
};

}  // namespace zl
