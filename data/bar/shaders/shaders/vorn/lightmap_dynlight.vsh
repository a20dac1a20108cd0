#version 100
// The light map over a dynamically lit vertex colour.
attribute vec4 position;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform mat4 u_mtxTex0;
uniform vec4 u_v4Point;
uniform vec3 u_v3Diffuse;
uniform vec3 u_v3Ambient;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvLight;
void main() {
	vec4 world = u_ModelWorld * position;
	vec3 n = normalize((u_ModelWorld * vec4(normal, 0.0)).xyz);
	vec3 toLight = u_v4Point.w > 0.5 ? normalize(u_v4Point.xyz - world.xyz) : normalize(-u_v4Point.xyz);
	v_color = vec4(color.rgb * (u_v3Ambient + u_v3Diffuse * max(dot(n, toLight), 0.0)), color.a);
	v_uv = uv0;
	vec4 p = u_mtxTex0 * world;
	v_uvLight = p.xy / max(p.w, 0.0001);
	gl_Position = u_ModelViewProjection * position;
}
