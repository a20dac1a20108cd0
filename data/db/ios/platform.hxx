// Settings of the phone and tablet build, read as text at every start after
// the compiled database, so they override it.
node platform
{
}
