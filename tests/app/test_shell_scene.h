// The shell's window tests run on the shared hidden stage, over a near-black
// backdrop.
#pragma once

#include "support/StageScene.h"

namespace shelltest {

using stagetest::Stage;

class Scene : public stagetest::StageScene {
 protected:
  Scene() : StageScene({0.1f, 0.1f, 0.12f}) {}
};

}  // namespace shelltest
