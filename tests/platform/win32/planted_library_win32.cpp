// A DLL of a name that nothing else has, for the DLL search test to leave in
// its current folder, as someone may leave a DLL in a shared folder.
extern "C" __declspec(dllexport) int QuenzartPlantedLibrary() {
  return 1;
}
