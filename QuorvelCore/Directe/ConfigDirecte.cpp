#include "Directe/ConfigDirecte.h"

ConfigDirecte ConfigDirecte::perDefecte()
{
    return {};
}
