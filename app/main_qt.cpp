#include "app/panel_qt.h"

int main(int argc, char** argv) {
  return quenzart::RunPanel(argc, argv);
}
