// The program that builds the precompiled headers the test programs share
// (tests/CMakeLists.txt): it runs nothing.

int main()
{
    return 0;
}
