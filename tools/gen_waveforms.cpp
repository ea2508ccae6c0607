// Placeholder until the waveform generator lands.
int main() { return 0; }
