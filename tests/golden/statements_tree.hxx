node 
{

   template soldier
   {
      int hp = 1
      int armor = 2
   }

   node game
   {
      int s = -3
      int b = 7
      uint u = 4000000000
      uint flags = 3
      uint us = 9
      uint ub = 255
      int64 big = -9000000000
      int64 big2 = 1
      uint64 ubig = 18446744073709551615
      uint64 ubig2 = 16
      real speed = 0.750000
      real r2 = 1.500000
      real f = -2.500000
      string name = "renamed"
      string path = "game.items"
      stringw wide = "w"
      stringw wide2 = "v"
      int color = 8
      bool on = true
      bool off = false
      int bad = 0
      matrix33 turn = 1.000000 -0.000000 0.000000 0.000000 0.000046 -1.000000 -0.000000 1.000000 0.000046
      matrix33 plain = 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000
      vec3 v3 = 1.000000 2.000000 3.000000
      vec3 v3b = 0.500000 0.500000 0.500000
      vec2 v2 = 1.000000 2.000000
      vec2 v2b = 3.000000 4.000000
      rect box = 0.000000 0.000000 10.000000 20.000000
      rect box2 = 1.000000 1.000000 2.000000 2.000000
      argb tint = 1.000000 1.000000 0.500000 0.000000
      argb glow = 0.500000 1.000000 1.000000 1.000000
      argb paint = 1.000000 1.000000 0.501961 0.000000
      argb shade = 0.501961 1.000000 0.000000 0.000000
      "first anonymous"
      "second anonymous"

      soldier alpha
      {
         int hp = 15
         int armor = 5
      }

      blob bytes
      {
         + clear
         + 65 66 1 2
      }

      node items
      {

         leaf sight
         {
         }

         leaf tip
         {
         }
      }

      node copy
      {

         leaf sight
         {
         }

         leaf tip
         {
         }
      }
   }

   soldier beta
   {
      int hp = 30
      int armor = 5
   }

   node debug_on
   {
   }

   node weapons
   {
      int count = 3
   }

   node last
   {
   }

   node z
   {
   }
}
node 
{
   int RED = 0
   int __prev__ = 9
   int GREEN = 1
   int BLUE = 8
   int CYAN = 9

   node EFlag
   {
      int __type__ = 28
      uint A = 1
      uint __prev__ = 3
      uint B = 2
      uint AB = 3
   }
}
