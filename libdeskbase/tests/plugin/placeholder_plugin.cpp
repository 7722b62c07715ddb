// Placeholder until the test plug-in lands.
extern "C" __attribute__((visibility("default"))) int DeskbaseTestPluginPlaceholder()
{
    return 0;
}
