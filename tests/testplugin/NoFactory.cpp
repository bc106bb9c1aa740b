// A module that loads but offers no factory, as a broken plug-in would.
extern "C" __attribute__((visibility("default"))) int zaltorSomethingElse()
{
    return 0;
}
