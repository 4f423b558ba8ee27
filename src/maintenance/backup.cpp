#include "maintenance/backup.h"
