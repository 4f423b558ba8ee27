#pragma once
// Backup and restore of the database (to come).
