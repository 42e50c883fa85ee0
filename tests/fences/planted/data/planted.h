// A storage file that reaches a book above it.
#include "books/paracon.h"
