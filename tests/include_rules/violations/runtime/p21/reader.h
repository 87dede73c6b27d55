#pragma once
#include "contract/sdai.h"
