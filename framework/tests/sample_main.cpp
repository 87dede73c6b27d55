// sample_main.cpp - the sample program's entry point.
#include "framework/tests/sample_app.h"

int main(int argc, char** argv) {
  sample::CSampleApp app;
  return fw::runApplication(app, argc, argv);
}
