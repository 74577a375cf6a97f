#include "platform/picture/picture.h"
