#pragma once
// The binding layer in one include: state, stack conversions, overloaded functions, usertypes,
// list objects, enumeration tables and registry references.
#include "BVLuaContainer.h"
#include "BVLuaEnum.h"
#include "BVLuaError.h"
#include "BVLuaErrors.h"
#include "BVLuaOverloads.h"
#include "BVLuaRef.h"
#include "BVLuaStack.h"
#include "BVLuaState.h"
#include "BVLuaUserdata.h"
#include "BVLuaUsertype.h"
