#pragma once
#include "ModelRenderer.h"

#include <vector>

// The models that ship in the "Models" folder, in the order they are rendered.
std::vector<ModelPlan> bundledModels();
// The built-in face picture: a head and shoulders in the frame's top-left 75 x 100.
ModelPlan facePortrait();
