#version 300 es
// The outlines from the id image: a pixel no outlined object covers takes
// the outline colour of the nearest covered pixel within two, its alpha
// weighed by that object's strength (doubled: the highlight's pulse runs
// from 0 to one half). Covered pixels and pixels far from any stay clear.
precision mediump float;
uniform sampler2D u_texture0;
uniform vec4 u_aOutlineColors[32];
in vec2 v_uv;
out vec4 o_colour;
void main() {
	ivec2 size = textureSize(u_texture0, 0);
	ivec2 here = ivec2(v_uv * vec2(size));
	if (texelFetch(u_texture0, clamp(here, ivec2(0), size - 1), 0).r > 0.5 / 255.0) {
		o_colour = vec4(0.0);
		return;
	}
	vec4 found = vec4(0.0);
	float nearest = 99.0;
	for (int y = -2; y <= 2; ++y) {
		for (int x = -2; x <= 2; ++x) {
			ivec2 p = here + ivec2(x, y);
			if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y)
				continue;
			vec4 id = texelFetch(u_texture0, p, 0);
			float d = float(x * x + y * y);
			if (id.r > 0.5 / 255.0 && d < nearest) {
				nearest = d;
				found = id;
			}
		}
	}
	if (nearest > 98.0) {
		o_colour = vec4(0.0);
		return;
	}
	int entry = int(found.r * 255.0 + 0.5);
	vec4 colour = u_aOutlineColors[entry < 32 ? entry : 0];
	o_colour = vec4(colour.rgb, colour.a * clamp(found.a * 2.0, 0.0, 1.0));
}
