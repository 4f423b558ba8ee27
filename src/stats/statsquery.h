#pragma once
// Statistics queries (to come).
