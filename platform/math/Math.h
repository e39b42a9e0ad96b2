#pragma once
// The engine's math helpers in one include: types and constants, scalars, vectors,
// quaternions. Bounds, colours and randomness have their own headers.
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"
#include "platform/math/Types.h"
#include "platform/math/Vector.h"
