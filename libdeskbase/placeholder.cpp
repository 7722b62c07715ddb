// Placeholder until the library's first files land.
namespace deskbase_placeholder {
int Unused()
{
    return 0;
}
} // namespace deskbase_placeholder
