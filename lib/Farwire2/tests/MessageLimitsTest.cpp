#include "MessageFixture.h"
