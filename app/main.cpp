#include "app/CVantrelApp.h"

// The one application object of the program.
CVantrelApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
