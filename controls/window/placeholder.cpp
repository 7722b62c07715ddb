// Placeholder until the window layer lands.
namespace controls_placeholder {
int Unused()
{
    return 0;
}
} // namespace controls_placeholder
