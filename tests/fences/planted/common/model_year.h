#pragma once
// A process-wide value anyone may change, as the program's start-up keeps.
extern QString ModelYear;
