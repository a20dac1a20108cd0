// The end credits' entries, rolled in this order: each a person's name and
// work (text keys) and a portrait (an atlas box, or a picture under
// "frontend/splash/").
node game
{
	node credits
	{
		node entry_a { string name = "cred_name_a"; string work = "cred_work_a"; string portrait = "credit_a"; }
		node entry_b { string name = "cred_name_b"; string work = "cred_work_b"; string portrait = "credit_b"; }
		node entry_c { string name = "cred_name_c"; string work = "cred_work_c"; string portrait = "credit_c"; }
	}
}
