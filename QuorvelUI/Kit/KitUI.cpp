#include "Kit/KitUI.h"
