// Marks what libCfgkit exports; everything else in the library (its copy of the registry store,
// the database layer and the text helpers) stays private to it.
#pragma once

#define CFGKIT_EXPORT __attribute__((visibility("default")))
