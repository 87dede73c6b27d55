// main.cpp - zentor: on screen, or a scripted session with --script.
#include "editor/app/zentor_app.h"
#include "framework/application.h"

int main(int argc, char** argv) {
  CZentorApp app;
  return fw::runApplication(app, argc, argv);
}
