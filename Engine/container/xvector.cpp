/*
 * Defines the one shared CXVector object that the header declares.
 */
#include "Engine/container/xvector.h"

CXVector XVector;
