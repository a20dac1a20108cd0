// The game's GPU programs: one child per program, named in lower case as
// the game's shaders look them up, with its class ("type", CPEBase unless
// named), its vertex and fragment sources (data.bar's shaders/) and
// "bSkinning" for a family that also draws by bone ("...Skinning.vsh" and
// "...SkinningHard.vsh" beside the vertex source). A program is added with
// one child here and its two sources.
node game
{
	node appshaders
	{
		node programs
		{
			// Lit solids and their highlighted forms.
			node matte { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; bool bSkinning = true; }
			node mattehilight { string vertex = "Matte.vsh"; string fragment = "MatteHilight.fsh"; bool bSkinning = true; }
			node mattensm { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; }
			node mattedistancefield { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; }
			node mattedistancefieldnsm { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; }
			node shiny { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; bool bSkinning = true; }
			node shinyhilight { string vertex = "Matte.vsh"; string fragment = "MatteHilight.fsh"; bool bSkinning = true; }
			node shinynsm { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; }
			node glass { string vertex = "Matte.vsh"; string fragment = "Matte.fsh"; }
			// The ground by its layer count.
			node groundlayers1 { string type = "PE_Ground"; string vertex = "Ground.vsh"; string fragment = "GroundLayers1.fsh"; }
			node groundlayers2 { string type = "PE_Ground"; string vertex = "Ground.vsh"; string fragment = "GroundLayers2.fsh"; }
			node groundlayers3 { string type = "PE_Ground"; string vertex = "Ground.vsh"; string fragment = "GroundLayers3.fsh"; }
			node ground { string type = "PE_Ground"; string vertex = "Ground.vsh"; string fragment = "Ground.fsh"; }
			// Water, written premultiplied.
			node waterstill { string vertex = "Matte.vsh"; string fragment = "Water.fsh"; }
			node waterstream { string vertex = "Matte.vsh"; string fragment = "Water.fsh"; }
			node waterinside { string vertex = "Matte.vsh"; string fragment = "Water.fsh"; }
			// The fog of war's reveal brush: a 2D batch, drawn without records.
			node fow { string type = "PE_Test"; string vertex = "default_vcolor.vsh"; string fragment = "FOW.fsh"; }
			// Full-screen passes of the world's frame.
			node copytonemapping { string vertex = "copy.vsh"; string fragment = "ToneMap.fsh"; }
			node copytonemappingaddbloom { string vertex = "copy.vsh"; string fragment = "ToneMap.fsh"; }
			node copytonemappingshowbloom { string vertex = "copy.vsh"; string fragment = "BloomCopy.fsh"; }
			node copybloom { string vertex = "copy.vsh"; string fragment = "BloomCopy.fsh"; }
			node copyaddbloom { string vertex = "copy.vsh"; string fragment = "AddBloom.fsh"; }
			node applyoutlines { string vertex = "copy.vsh"; string fragment = "ApplyOutlines.fsh"; }
			// Outlines: the ids of outlined objects, then their edges in the
			// outline table's colours (the same programs for float targets);
			// addcustomz also gathers fog volumes' depths.
			node addcustomz { string vertex = "Matte.vsh"; string fragment = "AddCustomZ.fsh"; }
			node addcustomzfloat { string vertex = "Matte.vsh"; string fragment = "AddCustomZ.fsh"; }
			node postoutlines { string vertex = "PostOutLines.vsh"; string fragment = "PostOutLines.fsh"; }
			node postoutlinesfloat { string vertex = "PostOutLines.vsh"; string fragment = "PostOutLines.fsh"; }
			// Fog volumes over the scene, by the depths the outline ids'
			// programs (addcustomz) left in the fog target.
			node fog { string vertex = "FogVolume.vsh"; string fragment = "FogVolume.fsh"; }
			node fogfloat { string vertex = "FogVolume.vsh"; string fragment = "FogVolume.fsh"; }
			// Lens flares over the finished frame, in clip space.
			node lensflare { string vertex = "LensFlare.vsh"; string fragment = "LensFlare.fsh"; }
			node lensflarefloat { string vertex = "LensFlare.vsh"; string fragment = "LensFlare.fsh"; }
			// The world map's zone borders.
			node borderwall { string vertex = "BorderWall.vsh"; string fragment = "BorderWall.fsh"; }
			// The world map's ground grid while a drop point is chosen.
			node gridpostprocess { string vertex = "GridPostProcess.vsh"; string fragment = "GridPostProcess.fsh"; }
			node gridpostprocessfloat { string vertex = "GridPostProcess.vsh"; string fragment = "GridPostProcess.fsh"; }
		}
	}
}
