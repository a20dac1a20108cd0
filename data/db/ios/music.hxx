// The music playlists: each child a track of a left and a right sample,
// played in turn; "last_played" keeps the track playing. The samples come
// with the game's audio.
node music
{
	node pl_basecamp
	{
		node track_dawn { string music_l = "/audio.music.basecamp_dawn_l"; string music_r = "/audio.music.basecamp_dawn_r"; }
		node track_dusk { string music_l = "/audio.music.basecamp_dusk_l"; string music_r = "/audio.music.basecamp_dusk_r"; }
	}
	node pl_homebase
	{
		node track_map { string music_l = "/audio.music.worldmap_l"; string music_r = "/audio.music.worldmap_r"; }
	}
}
