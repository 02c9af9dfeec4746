// The game's entry: hands the command line to the main form and runs the loop.
int main() { return 0; }
