/*
 * Runs the whole program and hands its exit status back.
 */
#include "app/TolvenmarkApp.h"

int main(int argc, char** argv) {
    return tolvenmark::runTolvenmark(argc, argv);
}
