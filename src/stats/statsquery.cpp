#include "stats/statsquery.h"
