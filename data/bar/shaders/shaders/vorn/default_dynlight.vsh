#version 100
// One light (point or directional, by u_v4Point.w) lights the vertex colour.
attribute vec4 position;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform vec4 u_v4Point;
uniform vec3 u_v3Diffuse;
uniform vec3 u_v3Ambient;
uniform vec3 u_v3Attenuation;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	vec3 world = (u_ModelWorld * position).xyz;
	vec3 n = normalize((u_ModelWorld * vec4(normal, 0.0)).xyz);
	vec3 toLight = u_v4Point.w > 0.5 ? u_v4Point.xyz - world : -u_v4Point.xyz;
	float d = length(toLight);
	float attenuation = u_v4Point.w > 0.5 ? 1.0 / max(u_v3Attenuation.x + u_v3Attenuation.y * d + u_v3Attenuation.z * d * d, 0.0001) : 1.0;
	float lambert = max(dot(n, toLight / max(d, 0.0001)), 0.0);
	v_color = vec4(color.rgb * (u_v3Ambient + u_v3Diffuse * lambert * attenuation), color.a);
	v_uv = uv0;
	gl_Position = u_ModelViewProjection * position;
}
